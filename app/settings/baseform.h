#pragma once

#include <QRect>
#include <QShowEvent>
#include <QSize>
#include <QWidget>

// The common base of the main window and of the dialogs that are centred on their first show and
// kept on the screen. It is a mix-in beside the Qt window class (main window or dialog); the
// template TBaseFormOf below joins the two and runs the placement before each show.
class TBASEFORM {
public:
    virtual ~TBASEFORM() = default;

    // The next show centres the window; cleared by the first show. Saved with the placement.
    bool FIRSTTIME = true;
    // Whether the window takes part in the saved window placement. A window that does not take
    // part clears it in its constructor.
    bool SAVEDESKTOP = true;

    // The placement rule on its own, in screen pixels relative to the primary screen's top-left
    // corner: the window's rectangle as it will be shown. Clears firstTime when it centres.
    static QRect placeOnShow(bool& firstTime, const QRect& window, const QSize& screen);

    // Places the window before it is shown: the rule above on the primary screen, then the window
    // fitted into the screen's available area (fitIntoScreen).
    void DOSHOW(QWidget& window);
};

// A Qt window class with the placement of TBASEFORM. Derived windows put their own show handling
// into FormShow, which runs after the placement, as part of the same show.
template <class Window> class TBaseFormOf : public Window, public TBASEFORM {
public:
    using Window::Window;

protected:
    void showEvent(QShowEvent* event) override
    {
        // Only the window's own show, not a show of the desktop after a minimise.
        if (!event->spontaneous()) {
            DOSHOW(*this);
            FormShow();
        }
        Window::showEvent(event);
    }
    virtual void FormShow() { }
};
