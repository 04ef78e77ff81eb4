#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class QFileDialog;
class TJOB;

// What the routines outside the main window need of the window that shows the current job: its
// job file name and file-name bars, the preview's layout and drawing, the count edits, the one
// open dialog and one save dialog that every file command shares, and whether it is printing.
// The main window is the one implementation; the routines ask jobWindow() and carry on without a
// window when there is none (the engine's tests, the window's own construction and destruction).
class JobWindow {
public:
    virtual ~JobWindow() = default;

    // The job file of the current job ("" for a job that was never saved).
    virtual QString jobFileName() const = 0;
    // Sets the job file name and keeps the job reopen list.
    virtual void SETJOBFILENAME(const QString& path) = 0;
    // Lays the top panel out, shows the three names and keeps the template and data reopen lists.
    virtual void PanelJOBNAMEResize() = 0;
    // Lays the preview out for the current template's paper at the preview zoom; draws nothing.
    virtual void SIZEPAPER() = 0;
    // Page 1 in the page box, drawn when redraw is true.
    virtual void SHOWFIRSTPAGE(bool redraw) = 0;
    // Draws the current page of the current job.
    virtual void redrawPreview() = 0;
    // Shows a job's start label and repeat count in their edits.
    virtual void setCountEdits(qint32 startLabel, qint32 repeat) = 0;
    // The shared open (save false) or save dialog; null when the window has none.
    virtual QFileDialog* fileDialog(bool save) = 0;
    // Whether a document of the window's print commands is being printed.
    virtual bool documentPrinting() const { return false; }

protected:
    JobWindow() = default;
    JobWindow(const JobWindow&) = default;
    JobWindow& operator=(const JobWindow&) = default;
};

// The window that shows the current job while it exists; null before and after.
JobWindow* jobWindow();
// Made current by the window itself; clearing takes the given window only, so that a window
// that is destroyed late cannot take its successor away.
void setJobWindow(JobWindow* window);
void clearJobWindow(const JobWindow* window);

// The small routines every command uses to make and show jobs.
// A new job with its defaults, for the given window to show.
std::unique_ptr<TJOB> FNCREATEJOB(JobWindow* owner);
// A new template of the given paper size (micrometres) for the current job; the preview is laid
// out again but not drawn.
bool FNMAKENEWTEMPLATE(qint32 paperWidth, qint32 paperHeight);
// Redraws the current page of the current job into the preview.
void UPDATEPREVIEW();
