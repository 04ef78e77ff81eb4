#pragma once

#include "component.h"
#include "datainfo.h"
#include "jobinfo.h"
#include "labeltemplate.h"
#include "sheetposition.h"
#include "units.h"

#include <QString>
#include <QStringList>

#include <memory>

struct TDRAWCONTEXT;

// A job: the label format, the sheet template and the data, which the job owns. A part can be
// replaced (a new template, a loaded file); the replaced part is freed, so references taken from
// the accessors before a replacement must not be kept.
class TJOB : public TBASECONTROL {
public:
    // A fresh label format from the settings, an empty template and no data; not changed.
    TJOB();
    ~TJOB() override;

    QString className() const override { return QStringLiteral("TJOB"); }
    // The job stores no property of its own: the job file holds its three parts one after another.
    const PropertyTable& properties() const override;

    TJOBINFO& JOBINFO() { return *m_jobInfo; }
    const TJOBINFO& JOBINFO() const { return *m_jobInfo; }
    TTEMPLATE& TEMPLATE() { return *m_template; }
    const TTEMPLATE& TEMPLATE() const { return *m_template; }
    TDATAINFO& DATAINFO() { return *m_dataInfo; }
    const TDATAINFO& DATAINFO() const { return *m_dataInfo; }
    // Put a part in place of the current one, which is freed; a null part puts in a fresh one.
    void setJOBINFO(std::unique_ptr<TJOBINFO> part);
    void setTEMPLATE(std::unique_ptr<TTEMPLATE> part);
    void setDATAINFO(std::unique_ptr<TDATAINFO> part);

    // Changed state: the job's own flag or the template's ALTERED. Writing sets the own flag only.
    bool GetALTERED() const { return m_altered || m_template->ALTERED; }
    bool ALTERED() const { return GetALTERED(); }
    void setALTERED(bool value) { m_altered = value; }

    // A new empty template on paper of the given size (micrometres); template and job changed.
    void MAKENEWTEMPLATE(Micrometre paperWidth, Micrometre paperHeight);
    bool GETLABEL(qint32 n, QStringList& list) const { return m_dataInfo->GETLABEL(n, list); }
    // Sheets needed for the data from the start label on; 0 with no label on a sheet. A start
    // label of 0 without data on a one-label sheet gives -1: callers treat below 1 as no page.
    qint32 PAGECOUNT() const;
    // Drops the data file: marks the job changed when a data file was set (and leaves the flag
    // alone otherwise, so earlier edits stay marked); then LOADDATA with no name, which empties
    // the lines and records and answers false.
    bool CLEARDATA();
    // Paper width and height both at least 1 micrometre.
    bool TEMPLATEEXISTS() const;
    // A data file name is set (whether it can be read is not tested).
    bool DATAEXISTS() const { return !m_dataInfo->FULLFILENAME.isEmpty(); }
    // Over a label: its position counted from the start label (0 the start label, negative
    // before it). Elsewhere: minus LABELCOUNT (0 without data). Saturated to 32 bits.
    qint32 GetLabelNumFromMuXY(Micrometre x, Micrometre y) const;
    // The sheet-position rule for this job's data.
    SheetPositions sheetPositions() const { return m_dataInfo->sheetPositions(); }
    // Labels per sheet, NUMACROSS x NUMDOWN in 64 bits.
    qint64 labelsPerSheet() const;

    // Job and template files (jobfile.cpp).
    bool SAVETOFILE(const QString& path);
    bool LOADFROMFILE(const QString& path);
    bool SAVETEMPLATETOFILE(const QString& path);
    bool LOADTEMPLATEFROMFILE(const QString& path);
    // Draws the job's current page into the context (renderer.cpp).
    void PRINT(TDRAWCONTEXT& context);

private:
    // The bodies of LOADFROMFILE and LOADTEMPLATEFROMFILE inside their error handling: read the
    // file and fill fresh parts with it; throw StreamError (jobfile.cpp).
    void READJOBSTREAM(const QString& path);
    void READTEMPLATESTREAM(const QString& path);

    std::unique_ptr<TJOBINFO> m_jobInfo;
    std::unique_ptr<TTEMPLATE> m_template;
    std::unique_ptr<TDATAINFO> m_dataInfo;
    bool m_altered = false; // FALTERED
};

// The program's current job, not owned by the caller; null before the first and after the last.
TJOB* CURRENTJOB();
// Makes job the current job and returns the one it replaces (destroyed when the caller drops it).
std::unique_ptr<TJOB> replaceCurrentJob(std::unique_ptr<TJOB> job);
