#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

// Types text into a file dialog's name field as the user would, with the dialog shown and active,
// and waits until the list of completions is on the screen: that list, or nothing when it did not
// show within a few seconds (the folder's names are read in the background).
inline QWidget* typeIntoNameField(QFileDialog& dialog, const QString& text)
{
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name || !name->completer())
        return nullptr;
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    name->setFocus();
    name->clear();
    QTest::keyClicks(name, text);
    QAbstractItemView* list = name->completer()->popup();
    for (int i = 0; i < 100 && !list->isVisible(); ++i)
        QTest::qWait(50);
    return list->isVisible() ? list : nullptr;
}

// Whether a list of completions, or any popup, is still on the screen.
inline bool completionsShowing()
{
    if (QApplication::activePopupWidget())
        return true;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<const QAbstractItemView*>(w) && w->isVisible())
            return true;
    return false;
}
