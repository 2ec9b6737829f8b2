/*
 * Switches the X11 keyboard layout through XKB. A Windows layout id maps to a group-name prefix,
 * the configured groups are searched for the first name starting with it, and that group is
 * locked. Without XKB support, or for an unknown id, nothing is switched and false is returned.
 */
#include "KeyboardLayout.h"

#include <QGuiApplication>

#ifdef VIRDA_HAVE_XKB
// The X11 headers define macros (None, Bool, Status) that clash with Qt: they come last.
#include <X11/XKBlib.h>
#endif

namespace App {

namespace {

// The start of the XKB group name ("English (US)", "Russian") of a layout identifier.
QString groupNamePrefix(const char *layoutId)
{
    const QLatin1String id(layoutId);
    if (id == QLatin1String(layoutUsEnglish))
        return QStringLiteral("English");
    if (id == QLatin1String(layoutRussian))
        return QStringLiteral("Russian");
    // An unknown id gives an empty prefix, and activateKeyboardLayout then stops before touching
    // X11.
    return QString();
}

#ifdef VIRDA_HAVE_XKB
int findGroup(Display *display, const QString &prefix)
{
    XkbDescPtr keyboard = XkbAllocKeyboard();
    if (!keyboard)
        return -1;
    int found = -1;
    if (XkbGetNames(display, XkbGroupNamesMask, keyboard) == Success && keyboard->names) {
        // The loop stops at the first match, so with "English (UK)" before "English (US)" the UK
        // group is chosen. An atom of 0 is a group with no name.
        for (int group = 0; group < XkbNumKbdGroups && found < 0; ++group) {
            const Atom atom = keyboard->names->groups[group];
            if (atom == 0)
                continue;
            char *name = XGetAtomName(display, atom);
            if (name && QString::fromUtf8(name).startsWith(prefix))
                found = group;
            XFree(name);
        }
    }
    // True frees the descriptor itself along with its names.
    XkbFreeKeyboard(keyboard, 0, True);
    return found;
}

bool lockGroup(const QString &prefix)
{
    // There is no X11 interface when the application runs on another platform, such as Wayland, so
    // false is returned.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                        : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    const int group = findGroup(display, prefix);
    if (group < 0)
        return false;
    XkbLockGroup(display, XkbUseCoreKbd, unsigned(group));
    // Sends the lock request at once instead of waiting for the next event loop flush.
    XFlush(display);
    return true;
}
#endif

} // namespace

bool activateKeyboardLayout(const char *layoutId)
{
    const QString prefix = groupNamePrefix(layoutId);
    if (prefix.isEmpty())
        return false;
#ifdef VIRDA_HAVE_XKB
    return lockGroup(prefix);
#else
    return false;
#endif
}

} // namespace App
