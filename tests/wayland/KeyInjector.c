/* Presses keys in kwin through its fake-input protocol, as the Wayland tests' keyboard.
 * KeyInjector CODE... : Linux key codes (linux/input-event-codes.h), pressed in order and released
 * in reverse, so "KeyInjector 29 56 31" is Ctrl+Alt+S. kwin lets a client use fake input only
 * with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 in its environment, as scripts/wayland-session.sh
 * starts it. */
#include "fake-input-client-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-client.h>

/* The first version with keyboard keys. */
#define KEYBOARD_VERSION 4

static struct org_kde_kwin_fake_input* FakeInput;

static void GlobalAdded(void* Data, struct wl_registry* Registry, uint32_t Name,
                        const char* Interface, uint32_t Version)
{
    (void)Data;
    if (strcmp(Interface, org_kde_kwin_fake_input_interface.name) == 0 &&
        Version >= KEYBOARD_VERSION)
        FakeInput =
            wl_registry_bind(Registry, Name, &org_kde_kwin_fake_input_interface, KEYBOARD_VERSION);
}

static void GlobalRemoved(void* Data, struct wl_registry* Registry, uint32_t Name)
{
    (void)Data;
    (void)Registry;
    (void)Name;
}

static const struct wl_registry_listener RegistryListener = {GlobalAdded, GlobalRemoved};

static void Key(struct wl_display* Display, const char* Code, uint32_t State)
{
    org_kde_kwin_fake_input_keyboard_key(FakeInput, (uint32_t)atoi(Code), State);
    wl_display_roundtrip(Display);
}

int main(int Argc, char** Argv)
{
    struct wl_display* Display = wl_display_connect(NULL);
    if (Display == NULL) {
        fprintf(stderr, "KeyInjector: no Wayland display\n");
        return 1;
    }
    struct wl_registry* Registry = wl_display_get_registry(Display);
    wl_registry_add_listener(Registry, &RegistryListener, NULL);
    wl_display_roundtrip(Display);
    if (FakeInput == NULL) {
        fprintf(stderr, "KeyInjector: the compositor offers no fake keyboard input\n");
        return 2;
    }
    org_kde_kwin_fake_input_authenticate(FakeInput, "KeyInjector", "Wayland tests");
    wl_display_roundtrip(Display);
    for (int Index = 1; Index < Argc; ++Index)
        Key(Display, Argv[Index], WL_KEYBOARD_KEY_STATE_PRESSED);
    for (int Index = Argc - 1; Index >= 1; --Index)
        Key(Display, Argv[Index], WL_KEYBOARD_KEY_STATE_RELEASED);
    const int Failed = wl_display_roundtrip(Display) < 0;
    wl_display_disconnect(Display);
    if (Failed) {
        fprintf(stderr, "KeyInjector: the compositor ended the connection\n");
        return 3;
    }
    return 0;
}
