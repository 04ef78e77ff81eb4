/*
 * Defines the GoogleTest printers the header declares. Qt texts and bytes become std::string and
 * go through GoogleTest's own printer, so they show quoted and escaped. Geometry prints as its
 * type name with its numbers.
 */
#include "printers.h"

#include <string>
#include <vector>

void PrintTo(const QString& text, std::ostream* os)
{
    *os << ::testing::PrintToString(text.toStdString());
}

void PrintTo(const QStringList& list, std::ostream* os)
{
    // A list prints as GoogleTest prints a vector of strings, item by item.
    std::vector<std::string> texts;
    for (const QString& text : list)
        texts.push_back(text.toStdString());
    *os << ::testing::PrintToString(texts);
}

void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << ::testing::PrintToString(bytes.toStdString());
}

void PrintTo(const QRect& rect, std::ostream* os)
{
    *os << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x "
        << rect.height() << ")";
}

void PrintTo(const QSize& size, std::ostream* os)
{
    *os << "QSize(" << size.width() << " x " << size.height() << ")";
}

void PrintTo(const QPoint& point, std::ostream* os)
{
    *os << "QPoint(" << point.x() << ", " << point.y() << ")";
}
