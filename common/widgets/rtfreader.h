#pragma once

#include <QByteArray>

class QTextDocument;

// A small reader of rich text (RTF) for the instructions window: paragraphs and line breaks, bold,
// italic, underline, font size and colour, the 8-bit (Windows-1252) and \u characters. Groups it
// does not know (font tables, style sheets, pictures, "\*" destinations and the like) are
// skipped. It reads in one pass without recursion and keeps at most maxDepth nested groups
// (deeper ones are skipped whole), so no file, however malformed, truncated or deeply nested,
// can crash it or make it hang; a truncated file gives what was read up to its end.
class RtfReader {
public:
    static constexpr int maxDepth = 100;

    // Clears document and fills it from rtf. False, with the document left empty, when the bytes
    // do not start as rich text does ("{\rtf", after any white space).
    static bool read(const QByteArray& rtf, QTextDocument& document);
};
