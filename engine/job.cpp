/*
 * Holds the program's current job in the engine context and builds, replaces and queries a job's
 * three owned parts: label format, template and data info. Each setter frees the old part and puts
 * in a fresh default one when given null, so the accessors' unchecked dereferences always find a
 * part.
 */
#include "job.h"

#include "enginecontext.h"

#include <utility>

TJOB* CURRENTJOB() { return engineContext().job.get(); }

std::unique_ptr<TJOB> replaceCurrentJob(std::unique_ptr<TJOB> job)
{
    return std::exchange(engineContext().job, std::move(job));
}

TJOB::TJOB()
    : m_jobInfo(std::make_unique<TJOBINFO>())
    , m_template(std::make_unique<TTEMPLATE>())
    , m_dataInfo(std::make_unique<TDATAINFO>())
{
}

// The parts go in the order they were made.
TJOB::~TJOB()
{
    m_jobInfo.reset();
    m_template.reset();
    m_dataInfo.reset();
}

const PropertyTable& TJOB::properties() const
{
    static const PropertyTable table;
    return table;
}

void TJOB::setJOBINFO(std::unique_ptr<TJOBINFO> part)
{
    m_jobInfo.reset();
    m_jobInfo = part ? std::move(part) : std::make_unique<TJOBINFO>();
}

void TJOB::setTEMPLATE(std::unique_ptr<TTEMPLATE> part)
{
    m_template.reset();
    m_template = part ? std::move(part) : std::make_unique<TTEMPLATE>();
}

void TJOB::setDATAINFO(std::unique_ptr<TDATAINFO> part)
{
    m_dataInfo.reset();
    m_dataInfo = part ? std::move(part) : std::make_unique<TDATAINFO>();
}

void TJOB::MAKENEWTEMPLATE(Micrometre paperWidth, Micrometre paperHeight)
{
    auto fresh = std::make_unique<TTEMPLATE>();
    fresh->PAPERMUWIDTH = paperWidth;
    fresh->PAPERMUHEIGHT = paperHeight;
    fresh->ALTERED = true;
    setTEMPLATE(std::move(fresh));
    m_altered = true;
}

// Both counts widen to 64 bits before multiplying, so two large 32-bit counts cannot overflow.
qint64 TJOB::labelsPerSheet() const { return qint64(m_template->NUMACROSS) * m_template->NUMDOWN; }

qint32 TJOB::PAGECOUNT() const { return sheetPositions().pageCount(labelsPerSheet()); }

bool TJOB::CLEARDATA()
{
    // Only an existing name marks the job changed; an earlier change flag is never cleared here.
    if (!m_dataInfo->FULLFILENAME.isEmpty())
        m_altered = true;
    m_dataInfo->FULLFILENAME.clear();
    return m_dataInfo->LOADDATA();
}

bool TJOB::TEMPLATEEXISTS() const
{
    return m_template->PAPERMUWIDTH >= 1 && m_template->PAPERMUHEIGHT >= 1;
}

qint32 TJOB::GetLabelNumFromMuXY(Micrometre x, Micrometre y) const
{
    const qint32 p = m_template->GetTemplateNumFromMuXY(x, y);
    if (p >= 0)
        return saturate32(qint64(p) - (qint64(m_dataInfo->STARTLABNUM) - 1));
    return saturate32(-qint64(m_dataInfo->LABELCOUNT()));
}
