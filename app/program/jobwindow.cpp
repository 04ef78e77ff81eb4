#include "jobwindow.h"

#include "job.h"

namespace {
JobWindow* currentWindow = nullptr;
}

JobWindow* jobWindow() { return currentWindow; }

void setJobWindow(JobWindow* window) { currentWindow = window; }

void clearJobWindow(const JobWindow* window)
{
    if (currentWindow == window)
        currentWindow = nullptr;
}

// The job has no owner object of its own: the window frees it when another job replaces it and
// when the window goes.
TJOB* FNCREATEJOB(JobWindow*) { return new TJOB(); }

bool FNMAKENEWTEMPLATE(qint32 paperWidth, qint32 paperHeight)
{
    if (CURRENTJOB)
        CURRENTJOB->MAKENEWTEMPLATE(paperWidth, paperHeight);
    if (JobWindow* window = jobWindow())
        window->SIZEPAPER();
    return true;
}

void UPDATEPREVIEW()
{
    if (JobWindow* window = jobWindow())
        window->redrawPreview();
}
