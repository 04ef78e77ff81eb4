# The layers of the tree, checked by the compiler: a source compiled with exactly one library's
# include path must find what the library may use and must not find a header of a layer above it.
# The link checks at configure time catch a library on the link line; these catch an include.
set(layering_dir ${CMAKE_CURRENT_LIST_DIR})

# vintor_include_probe(name target source [MISSING header])
# Without MISSING the source must compile; with it the compiler must fail for want of that header.
function(vintor_include_probe name target source)
  cmake_parse_arguments(P "" "MISSING" "" ${ARGN})
  add_test(NAME layering.${name}
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fPIC -fsyntax-only
            "-I$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,;-I>"
            ${layering_dir}/${source}
    COMMAND_EXPAND_LISTS)
  if(P_MISSING)
    string(REPLACE "." "\\." missing "${P_MISSING}")
    set_tests_properties(layering.${name} PROPERTIES
      PASS_REGULAR_EXPRESSION "fatal error: ${missing}: No such file or directory")
  endif()
endfunction()

vintor_include_probe(engine_headers vintor_engine engine_headers.cpp)
vintor_include_probe(engine_no_common_widgets vintor_engine engine_common_widgets.cpp
                     MISSING messageboxprompt.h)
vintor_include_probe(engine_no_qt_widgets vintor_engine engine_qt_widgets.cpp MISSING QWidget)
vintor_include_probe(engine_no_qt_printsupport vintor_engine engine_qt_printsupport.cpp
                     MISSING QPrinter)
vintor_include_probe(common_core_no_qt_gui vintor_common_core common_core_qt_gui.cpp MISSING QImage)

# Inside the labelling program each folder sees only itself and the folders below it.
vintor_include_probe(app_program_headers vintor_app_program app_program_headers.cpp)
vintor_include_probe(app_program_no_settings vintor_app_program app_program_settings.cpp
                     MISSING softwaresettings.h)
vintor_include_probe(app_settings_no_printing vintor_app_settings app_settings_printing.cpp
                     MISSING spool.h)
vintor_include_probe(app_printing_no_dialogs vintor_app_printing app_printing_dialogs.cpp
                     MISSING dialogsupport.h)
vintor_include_probe(app_printing_no_window vintor_app_printing app_printing_window.cpp
                     MISSING mainwindow.h)
vintor_include_probe(app_dialogs_no_files vintor_app_dialogs app_dialogs_files.cpp
                     MISSING filecommands.h)
vintor_include_probe(app_files_no_window vintor_app_files app_files_window.cpp
                     MISSING mainwindow.h)
vintor_include_probe(app_window_no_startup vintor_app_window app_window_startup.cpp
                     MISSING startup.h)

# The converter: its core sees neither its windows nor any widget; its windows see nothing of the
# labelling program.
vintor_include_probe(converter_core_headers fieldsmith_core converter_core_headers.cpp)
vintor_include_probe(converter_core_no_memo fieldsmith_core converter_core_memo.cpp
                     MISSING labelmemo.h)
vintor_include_probe(converter_core_no_window fieldsmith_core converter_core_window.cpp
                     MISSING formmain.h)
vintor_include_probe(converter_core_no_common_widgets fieldsmith_core
                     converter_core_common_widgets.cpp MISSING messageboxprompt.h)
vintor_include_probe(converter_core_no_qt_widgets fieldsmith_core converter_core_qt_widgets.cpp
                     MISSING QWidget)
vintor_include_probe(converter_ui_no_app fieldsmith_ui converter_ui_app.cpp MISSING mainwindow.h)

# The same order at link level, from the shared core to the labelling program's start-up.
if(TARGET vintor_app)
  set(layering_libraries vintor_common_core vintor_engine vintor_common vintor_app_program
      vintor_app_settings vintor_app_printing vintor_app_dialogs vintor_app_files
      vintor_app_window vintor_app)
  list(TRANSFORM layering_libraries REPLACE "(.+)" "$<TARGET_FILE:\\1>")
  add_test(NAME layering.symbols COMMAND ${layering_dir}/symbols.sh ${layering_libraries})
  set_tests_properties(layering.symbols PROPERTIES SKIP_RETURN_CODE 77)
endif()

# And from the shared core to the converter's windows: the converter's core uses nothing of the
# widget libraries above it.
if(TARGET fieldsmith_ui)
  set(converter_layering_libraries vintor_common_core fieldsmith_core vintor_common fieldsmith_ui)
  list(TRANSFORM converter_layering_libraries REPLACE "(.+)" "$<TARGET_FILE:\\1>")
  add_test(NAME layering.converter_symbols
           COMMAND ${layering_dir}/symbols.sh ${converter_layering_libraries})
  set_tests_properties(layering.converter_symbols PROPERTIES SKIP_RETURN_CODE 77)
endif()
