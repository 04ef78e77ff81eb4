#pragma once

#include "component.h"
#include "datalines.h"
#include "sheetposition.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

// The data of a job: the label data file's name and lines, the record index, the start label, the
// repeat count and the picture drawn into each label. Stored members are in stream order.
class TDATAINFO : public TBASECONTROL {
public:
    TDATAINFO() = default;

    QString className() const override { return QStringLiteral("TDATAINFO"); }
    const PropertyTable& properties() const override;

    // Reads FULLFILENAME into the lines and indexes its records. Raises STARTLABNUM and
    // RepeatLabelNum to at least 1 first and drops the old lines and records. Returns true when a
    // file was read (an empty file too). A missing file or an empty name is no failure: false,
    // with loadError() empty. A file that exists but cannot be read, or is not a regular file (a
    // folder, a FIFO, a device, which would block or never end), gives false with loadError()
    // "Cannot open file <path>", which the caller reports as error 8; the lines and records are
    // empty then. Never throws.
    bool LOADDATA();
    // The message of the last LOADDATA's failure; empty when it did not fail.
    QString loadError() const { return m_loadError; }

    // Appends the lines of record n (0-based) to list, which it does not clear; false, with the
    // list untouched, when n is out of range. Costs only the lines of that record.
    bool GETLABEL(qint32 n, QStringList& list) const;
    // Positions the data fills: records x RepeatLabelNum (0 with a repeat count below 1),
    // saturated to 32 bits.
    qint32 LABELCOUNT() const;
    qint64 recordCount() const { return m_lines.recordCount(); }
    // The sheet-position rule over this data.
    SheetPositions sheetPositions() const { return { STARTLABNUM, RepeatLabelNum, recordCount() }; }

    // Loads PicFileName into MAINPICTURE by the rule of loadPictureFile, the renderer's own.
    // Missing file or empty name: false, PICLOADED unchanged. A file that does not load: false,
    // PICLOADED false and MAINPICTURE as it was; so also one larger than maxPictureBytes, which is
    // not read.
    bool LoadMainPic();

    // FILECONTENT: the lines of the data file as last loaded.
    qint64 lineCount() const { return m_lines.lineCount(); }
    QString line(qint64 i) const { return m_lines.line(i); }
    const DataLines& FILECONTENT() const { return m_lines; }

    QString FULLFILENAME; // full path of the label data file; empty: no data
    // 0 until LOADDATA raises them or a caller sets them; the stream default is 1.
    qint32 STARTLABNUM = 0; // 1-based sheet position receiving the first record
    qint32 RepeatLabelNum = 0; // consecutive sheet positions each record fills
    QString PicFileName; // full path of the picture; empty: none

    // Not stored.
    bool PICLOADED = false;
    QImage MAINPICTURE;

private:
    DataLines m_lines;
    QString m_loadError;
};
