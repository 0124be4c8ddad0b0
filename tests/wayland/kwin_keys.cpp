// Presses keys in KWin as a keyboard would, through its fake-input protocol (offered to every client when
// KWin runs with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1): kwin_keys CODE... presses the Linux key codes in that
// order, then lets them go in the reverse order. Status 1 without a Wayland display, 2 without fake input.
#include "fake-input-client-protocol.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>

namespace {

org_kde_kwin_fake_input* fakeInput = nullptr;

void announce(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
        fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, version < 4 ? version : 4));
}

void withdraw(void*, wl_registry*, std::uint32_t)
{
}

const wl_registry_listener RegistryListener { announce, withdraw };

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::uint32_t> keys;
    for (int i = 1; i < argc; ++i)
        keys.push_back(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10)));
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("kwin_keys: no Wayland display\n", stderr);
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, nullptr);
    wl_display_roundtrip(display);
    if (!fakeInput) {
        std::fputs("kwin_keys: the compositor offers no org_kde_kwin_fake_input\n", stderr);
        wl_registry_destroy(registry);
        wl_display_disconnect(display);
        return 2;
    }
    org_kde_kwin_fake_input_authenticate(fakeInput, "kwin_keys", "Chromapick tests");
    wl_display_roundtrip(display);
    for (const std::uint32_t key : keys) {
        org_kde_kwin_fake_input_keyboard_key(fakeInput, key, WL_KEYBOARD_KEY_STATE_PRESSED);
        wl_display_roundtrip(display);
        usleep(30000);
    }
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        org_kde_kwin_fake_input_keyboard_key(fakeInput, *key, WL_KEYBOARD_KEY_STATE_RELEASED);
        wl_display_roundtrip(display);
    }
    org_kde_kwin_fake_input_destroy(fakeInput);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
