#pragma once

#include "units.h"

#include <QtGlobal>

#include <limits>

// Which record a sheet position shows: the one rule that the page renderer, the label under the
// mouse and the page count share.
//
// Sheet positions are counted over all pages from 0: along each row, rows from the top, page after
// page. With k = position - (startLabel - 1), position m holds record k / repeat when k >= 0,
// repeat >= 1 and that record exists; every other position stays empty. All arithmetic is 64-bit,
// so any stored start label, repeat count or label count is safe.
struct SheetPositions {
    qint32 startLabel = 1; // STARTLABNUM: 1-based position of the first record
    qint32 repeat = 1; // RepeatLabelNum: consecutive positions each record fills
    qint64 recordCount = 0;

    // Positions the data fills: records x repeat; 0 when the repeat count is below 1, since such a
    // count shows no record at all.
    qint64 labelCount() const
    {
        if (repeat < 1 || recordCount <= 0)
            return 0;
        // Far beyond any sheet count, and small enough that the sums below stay in range.
        constexpr qint64 limit = std::numeric_limits<qint64>::max() / 4;
        return recordCount > limit / repeat ? limit : recordCount * repeat;
    }

    // The record at a sheet position, or -1 for an empty position.
    qint64 recordAt(qint64 position) const
    {
        if (repeat < 1)
            return -1;
        const qint64 k = position - (qint64(startLabel) - 1);
        if (k < 0)
            return -1;
        const qint64 record = k / repeat;
        return record < recordCount ? record : -1;
    }

    // The position of a label on a page: page x perSheet + index on the sheet (r x across + c).
    static qint64 positionOf(qint64 pageIndex, qint64 perSheet, qint64 indexOnSheet)
    {
        return pageIndex * perSheet + indexOnSheet;
    }

    // Sheets needed for perSheet labels a sheet (across x down): 0 when perSheet <= 0, else the
    // smallest whole number not below (labelCount + startLabel - 1) / perSheet, truncating toward
    // zero first and adding one for a positive remainder. A start label of 0 and no data on a
    // sheet of one label gives -1, as the page count has always given; callers treat a count
    // below 1 as "no page".
    qint32 pageCount(qint64 perSheet) const
    {
        if (perSheet <= 0)
            return 0;
        const qint64 used = labelCount() + qint64(startLabel) - 1;
        qint64 pages = used / perSheet;
        if (used % perSheet > 0)
            ++pages;
        return saturate32(pages);
    }
};
