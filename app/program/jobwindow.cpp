/*
 * Keeps the job window in the current app context and routes the job routines to it, skipping the
 * window steps when none is set.
 */
#include "jobwindow.h"

#include "job.h"
#include "programcontext.h"

JobWindow* jobWindow() { return appContext().jobWindow; }

void setJobWindow(JobWindow* window) { appContext().jobWindow = window; }

void clearJobWindow(const JobWindow* window)
{
    if (appContext().jobWindow == window)
        appContext().jobWindow = nullptr;
}

std::unique_ptr<TJOB> FNCREATEJOB(JobWindow*) { return std::make_unique<TJOB>(); }

bool FNMAKENEWTEMPLATE(qint32 paperWidth, qint32 paperHeight)
{
    // With no current job no template is made, yet the result is still true.
    if (CURRENTJOB())
        CURRENTJOB()->MAKENEWTEMPLATE(paperWidth, paperHeight);
    if (JobWindow* window = jobWindow())
        window->SIZEPAPER();
    return true;
}

void UPDATEPREVIEW()
{
    if (JobWindow* window = jobWindow())
        window->redrawPreview();
}
