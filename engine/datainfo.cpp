/*
 * Loads a job's label data file into a DataLines index and its picture into an image, and hands
 * out records by index. GETLABEL and LABELCOUNT read the lines that LOADDATA fills, so they give
 * no records until a load succeeds. Each LOADDATA replaces the previous lines and error message.
 */
#include "datainfo.h"

#include "picturefile.h"
#include "regularfile.h"

#include <new>

const PropertyTable& TDATAINFO::properties() const
{
    using T = TDATAINFO;
    // Built once, on the first call; the 1 given with each integer is its stream default.
    static const PropertyTable table = {
        textProperty<T>("FULLFILENAME", &T::FULLFILENAME),
        integerProperty<T>("STARTLABNUM", &T::STARTLABNUM, 1),
        integerProperty<T>("RepeatLabelNum", &T::RepeatLabelNum, 1),
        textProperty<T>("PicFileName", &T::PicFileName),
    };
    return table;
}

bool TDATAINFO::LOADDATA()
{
    // Clamping comes before the name check, so even a call that loads nothing leaves both counts
    // at least 1.
    if (STARTLABNUM < 1)
        STARTLABNUM = 1;
    if (RepeatLabelNum < 1)
        RepeatLabelNum = 1;
    m_loadError.clear();
    // The old lines and records go together before the file is read, also when the read fails,
    // so no record index is ever left beside lines it does not belong to.
    m_lines.clear();
    if (FULLFILENAME.isEmpty())
        return false;
    QByteArray bytes;
    switch (readRegularFile(FULLFILENAME, bytes)) {
    // Missing is kept apart from the other results so that an absent file returns false with
    // loadError() still empty.
    case FileRead::Missing:
        return false;
    case FileRead::NotOpened:
    case FileRead::ReadFailed:
    case FileRead::TooLarge:
        m_loadError = QStringLiteral("Cannot open file %1").arg(FULLFILENAME);
        return false;
    case FileRead::Done:
        break;
    }
    // assign may run out of memory while indexing; clearing afterwards leaves no half-built index
    // beside the error.
    try {
        m_lines.assign(std::move(bytes));
    } catch (const std::bad_alloc&) {
        m_lines.clear();
        m_loadError = QStringLiteral("Cannot open file %1").arg(FULLFILENAME);
        return false;
    }
    return true;
}

bool TDATAINFO::GETLABEL(qint32 n, QStringList& list) const
{
    // appendRecord requires 0 <= n < recordCount(), so the range is checked here.
    if (n < 0 || n >= m_lines.recordCount())
        return false;
    m_lines.appendRecord(n, list);
    return true;
}

qint32 TDATAINFO::LABELCOUNT() const { return saturate32(sheetPositions().labelCount()); }

bool TDATAINFO::LoadMainPic()
{
    PictureFile picture = loadPictureFile(PicFileName);
    // Missing returns before PICLOADED is touched, so the flag from an earlier load stays.
    switch (picture.result) {
    case PictureFile::Result::Missing:
        return false;
    case PictureFile::Result::Failed:
        PICLOADED = false;
        break;
    case PictureFile::Result::Loaded:
        MAINPICTURE = std::move(picture.image);
        PICLOADED = true;
        break;
    }
    return PICLOADED;
}
