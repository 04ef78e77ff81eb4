/*
 * Gives the prompt installed in the current core context, falling back to one shared silent prompt
 * that answers without showing anything.
 */
#include "prompt.h"

#include "corecontext.h"

#include <utility>

namespace {
class SilentPrompt : public Prompt {
public:
    Button ask(Kind, const QString&, int buttons) override
    {
        // Checked in this fixed order; an empty set of buttons gets Ok.
        for (Button b : { Button::Ok, Button::Yes, Button::No, Button::Cancel })
            if (buttons & int(b))
                return b;
        return Button::Ok;
    }
    void beep() override { }
};

// Stateless: it answers every program and test alike.
SilentPrompt silent;
}

Prompt& prompt()
{
    Prompt* current = coreContext().prompt;
    return current ? *current : silent;
}

Prompt* setPrompt(Prompt* p) { return std::exchange(coreContext().prompt, p); }
