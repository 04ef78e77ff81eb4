/*
 * Table tests for the page and count edits, the page spinner and the preview bitmap size. Page
 * edits read one-based text and give back zero-based indices, so typing "3" with five pages
 * selects index 2.
 */
#include "pageedits.h"
#include "previewsize.h"

#include "programvalues.h"

#include <gtest/gtest.h>

namespace {
// The input comes first, then the expected text, index and error; an empty error means no message
// is shown.
struct PageChangeCase {
    const char* what;
    QString typed;
    qint32 pageIndex, pageCount;
    QString text;
    qint32 newIndex;
    QString error;
};

class PageChange : public ::testing::TestWithParam<PageChangeCase> { };

TEST_P(PageChange, FollowsTheRule)
{
    const PageChangeCase& c = GetParam();
    const PageEditChange r = pageEditChanged(c.typed, c.pageIndex, c.pageCount);
    EXPECT_EQ(r.text, c.text) << c.what;
    EXPECT_EQ(r.pageIndex, c.newIndex) << c.what;
    EXPECT_EQ(r.error, c.error) << c.what;
}

// Refused input puts the current page back as the text: at index 1, typing "6" with 5 pages gives
// "2". Empty text and "0" select index 0 but stay as typed, while "00" is read as a number below
// 1.
INSTANTIATE_TEST_SUITE_P(Table, PageChange,
    ::testing::Values(PageChangeCase { "a page in range", "3", 0, 5, "3", 2, {} },
        PageChangeCase { "minus dropped", "-2", 0, 5, "2", 1, {} },
        PageChangeCase { "beyond the last page is refused quietly", "6", 1, 5, "2", 1, {} },
        PageChangeCase { "no data: 1 is refused", "1", 0, 0, "1", 0, {} },
        PageChangeCase { "a page count of -1 refuses everything", "1", 0, -1, "1", 0, {} },
        PageChangeCase { "emptied edit shows page 1 and stays empty", "", 3, 5, "", 0, {} },
        PageChangeCase { "0 shows page 1 and keeps the 0", "0", 3, 5, "0", 0, {} },
        PageChangeCase { "00 is below 1 and refused", "00", 3, 5, "4", 3, {} },
        PageChangeCase { "blanks around a number", " 4 ", 0, 5, " 4 ", 3, {} },
        PageChangeCase { "a letter is reported", "x", 2, 5, "3", 2, "x is not a valid value." },
        PageChangeCase {
            "a decimal point is reported", "2.", 0, 5, "1", 0, "2. is not a valid value." },
        PageChangeCase { "the message shows the text without its minus", "-x", 0, 5, "1", 0,
            "x is not a valid value." },
        PageChangeCase { "a long digit string is refused, not overflowed",
            "99999999999999999999999", 1, 5, "2", 1, {} }));

// The second argument is the current index. Empty text or "0" is written out as "1", a page number
// wins over the index, and unreadable text is replaced by the current page number.
TEST(PageEdit, LeavingWritesOneForEmptyOrZero)
{
    EXPECT_EQ(pageEditLeft("", 4).text, "1");
    EXPECT_EQ(pageEditLeft("", 4).pageIndex, 0);
    EXPECT_EQ(pageEditLeft("0", 4).text, "1");
    EXPECT_EQ(pageEditLeft("3", 0).pageIndex, 2);
    EXPECT_EQ(pageEditLeft("zz", 2).text, "3");
    EXPECT_EQ(pageEditLeft("zz", 2).pageIndex, 2);
}

// Returns the one-based page to show, stopping at 1 and at the last page; empty text or "0" counts
// as page 1.
TEST(PageEdit, SpinnerUpperArrowGoesBackLowerForward)
{
    EXPECT_EQ(pageSpun("3", 2, true, 5), 2);
    EXPECT_EQ(pageSpun("1", 0, true, 5), 1);
    EXPECT_EQ(pageSpun("3", 2, false, 5), 4);
    EXPECT_EQ(pageSpun("5", 4, false, 5), 5);
    // No data: the lower arrow does not move past page 1.
    EXPECT_EQ(pageSpun("1", 0, false, 0), 1);
    EXPECT_EQ(pageSpun("", 0, false, 5), 2);
    EXPECT_EQ(pageSpun("0", 0, false, 5), 2);
}

struct CountCase {
    const char* what;
    QString text;
    bool templateExists;
    qint64 perSheet;
    std::optional<qint32> atOnce;
    qint32 corrected;
};

class CountEdit : public ::testing::TestWithParam<CountCase> { };

TEST_P(CountEdit, FollowsTheRule)
{
    const CountCase& c = GetParam();
    // countEditChanged gives a value only for a number from 1 to the labels a sheet holds.
    // countEditLeft always gives a count, using 1 for unreadable text and dropping one leading
    // minus.
    EXPECT_EQ(countEditChanged(c.text, c.perSheet), c.atOnce) << c.what;
    EXPECT_EQ(countEditLeft(c.text, c.templateExists, c.perSheet), c.corrected) << c.what;
}

// The count is cut to the sheet only when a template exists. Without one, a digit string too long
// for 32 bits saturates at 2147483647.
INSTANTIATE_TEST_SUITE_P(Table, CountEdit,
    ::testing::Values(CountCase { "in range", "2", true, 12, 2, 2 },
        CountCase { "the last position", "12", true, 12, 12, 12 },
        CountCase { "beyond the sheet is cut", "20", true, 12, std::nullopt, 12 },
        CountCase { "beyond the sheet without a template stays", "20", false, 1, std::nullopt, 20 },
        CountCase { "zero", "0", true, 12, std::nullopt, 1 },
        CountCase { "empty", "", true, 12, std::nullopt, 1 },
        CountCase { "first minus dropped", "-5", true, 12, std::nullopt, 5 },
        CountCase { "only the first minus", "--5", true, 12, std::nullopt, 1 },
        CountCase { "a letter", "a", true, 12, std::nullopt, 1 },
        CountCase { "a decimal", "2.5", true, 12, std::nullopt, 1 },
        CountCase { "blanks", " 3 ", true, 12, 3, 3 },
        CountCase { "a long digit string is cut to the sheet", "123456789012345678901234567890",
            true, 12, std::nullopt, 12 },
        CountCase { "a long digit string without a template saturates",
            "123456789012345678901234567890", false, 1, std::nullopt, 2147483647 }));

// A4 in thousandths of a millimetre: at 96 dots an inch, 210 mm is 793.7 dots and is expected as
// 794. At half zoom, 297 mm is 561.3 dots and is expected as 562, so sides are rounded up.
TEST(PreviewSize, A4AtNinetySixDotsAndZoomOne)
{
    globals().screenPixelsPerInch = 96;
    EXPECT_EQ(previewBitmapSize(210000, 297000, 1.0), QSize(794, 1123));
    EXPECT_EQ(previewBitmapSize(210000, 297000, 0.5), QSize(397, 562));
}

// A zoom that cannot be used gives an invalid size, and empty paper gives a valid 0 by 0.
// Oversized paper is shrunk within the side and pixel limits but keeps a width above zero.
TEST(PreviewSize, ZeroZoomEmptyPaperAndHugePaperAreSafe)
{
    globals().screenPixelsPerInch = 96;
    EXPECT_EQ(previewBitmapSize(210000, 297000, 0.0), QSize());
    EXPECT_EQ(previewBitmapSize(210000, 297000, -1.0), QSize());
    EXPECT_EQ(previewBitmapSize(210000, 297000, std::numeric_limits<double>::quiet_NaN()), QSize());
    EXPECT_EQ(previewBitmapSize(0, 0, 1.0), QSize(0, 0));
    EXPECT_EQ(previewBitmapSize(-5000, 297000, 1.0).width(), 0);
    const QSize huge = previewBitmapSize(2000000000, 2000000000, 3.0);
    EXPECT_LE(huge.width(), maxPreviewSide);
    EXPECT_LE(qint64(huge.width()) * huge.height(), maxPreviewPixels);
    EXPECT_GT(huge.width(), 0);
    const QSize strip = previewBitmapSize(2000000000, 1000, 1.0);
    EXPECT_LE(strip.width(), maxPreviewSide);
    EXPECT_GE(strip.height(), 1);
}
}
