#pragma once

// GoogleTest printers, so that a failure shows text and not bytes. Every file of the suites sees
// them first (tests/CMakeLists.txt puts this header ahead of each one): a file that did not would
// print the same type its own way, and the linker keeps one of the two at random.

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <type_traits>

// Failure messages show Qt's texts, bytes and geometry as text (GoogleTest finds these through
// the types' namespace).
void PrintTo(const QString& text, std::ostream* os);
void PrintTo(const QStringList& list, std::ostream* os);
void PrintTo(const QByteArray& bytes, std::ostream* os);
void PrintTo(const QRect& rect, std::ostream* os);
void PrintTo(const QSize& size, std::ostream* os);
void PrintTo(const QPoint& point, std::ostream* os);

// A row of a table test (a plain struct of fields) prints as its fields in order, each as
// GoogleTest prints it, so that "GetParam() = ..." and a failed comparison of rows read as text.
namespace tablerow {
// Converts to any field's type: a row takes as many of these as it has fields.
struct AnyField {
    template <class T> operator T() const;
};

template <class T, class... Fields> constexpr std::size_t fieldCount()
{
    if constexpr (requires { T { Fields {}..., AnyField {} }; })
        return fieldCount<T, Fields..., AnyField>();
    else
        return sizeof...(Fields);
}

template <class T> constexpr bool isFunction = false;
template <class R, class... A> constexpr bool isFunction<std::function<R(A...)>> = true;

template <class T> void printField(const T& field, std::ostream* os)
{
    if constexpr (isFunction<T>)
        *os << (field ? "(a function)" : "(no function)");
    else
        *os << ::testing::PrintToString(field);
}

template <class... Fields> void printFields(std::ostream* os, const Fields&... fields)
{
    const char* separator = "{ ";
    ((*os << separator, printField(fields, os), separator = ", "), ...);
    *os << " }";
}

inline constexpr std::size_t maxFields = 12;

template <class T>
concept Streamable = requires(std::ostream& os, const T& t)
{
    os << t;
};

template <class T>
concept Row
    = std::is_class_v<T> && std::is_aggregate_v<T> && !Streamable<T> && (fieldCount<T>() > 0)
    && (fieldCount<T>() <= maxFields);

template <Row T> void PrintTo(const T& row, std::ostream* os)
{
    constexpr std::size_t n = fieldCount<T>();
    if constexpr (n == 1) {
        const auto& [a] = row;
        printFields(os, a);
    } else if constexpr (n == 2) {
        const auto& [a, b] = row;
        printFields(os, a, b);
    } else if constexpr (n == 3) {
        const auto& [a, b, c] = row;
        printFields(os, a, b, c);
    } else if constexpr (n == 4) {
        const auto& [a, b, c, d] = row;
        printFields(os, a, b, c, d);
    } else if constexpr (n == 5) {
        const auto& [a, b, c, d, e] = row;
        printFields(os, a, b, c, d, e);
    } else if constexpr (n == 6) {
        const auto& [a, b, c, d, e, f] = row;
        printFields(os, a, b, c, d, e, f);
    } else if constexpr (n == 7) {
        const auto& [a, b, c, d, e, f, g] = row;
        printFields(os, a, b, c, d, e, f, g);
    } else if constexpr (n == 8) {
        const auto& [a, b, c, d, e, f, g, h] = row;
        printFields(os, a, b, c, d, e, f, g, h);
    } else if constexpr (n == 9) {
        const auto& [a, b, c, d, e, f, g, h, i] = row;
        printFields(os, a, b, c, d, e, f, g, h, i);
    } else if constexpr (n == 10) {
        const auto& [a, b, c, d, e, f, g, h, i, j] = row;
        printFields(os, a, b, c, d, e, f, g, h, i, j);
    } else if constexpr (n == 11) {
        const auto& [a, b, c, d, e, f, g, h, i, j, k] = row;
        printFields(os, a, b, c, d, e, f, g, h, i, j, k);
    } else {
        static_assert(n == maxFields);
        const auto& [a, b, c, d, e, f, g, h, i, j, k, l] = row;
        printFields(os, a, b, c, d, e, f, g, h, i, j, k, l);
    }
}
}

// The test files keep their rows in their own unnamed namespace; GoogleTest looks for a printer
// in the row's namespace, so the row printer is made visible there.
namespace {
using tablerow::PrintTo;
}
