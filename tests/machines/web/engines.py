"""The browser engine the tests run in: INTRO_WEB_ENGINE names it (chromium, firefox or webkit;
chromium when unset). Each engine's driver has the interface of driver.Driver."""

import os

from site_server import SiteServer

ENGINES = ("chromium", "firefox", "webkit")


def engine():
    name = os.environ.get("INTRO_WEB_ENGINE", "chromium")
    if name not in ENGINES:
        raise ValueError(f"INTRO_WEB_ENGINE={name}: not one of {', '.join(ENGINES)}")
    return name


def launch(sound=False, name=None):
    """A started browser of the engine with one page open. `sound`: Web Audio may start without
    a gesture, and plays into a private sound server (the driver's `null_sink`; else the
    engine's own autoplay rule, and no sound server)."""
    name = name or engine()
    if name == "firefox":
        from firefox import Firefox

        return Firefox(sound=sound)
    if name == "webkit":
        from webkit import WebKit

        return WebKit(sound=sound)
    from browser import Browser

    return Browser(sound=sound)


def site_server(folder, name=None, head_script=""):
    """The test server for `folder`, with what the engine's driver needs first in each page,
    then `head_script`."""
    if (name or engine()) == "webkit":
        from webkit import WATCH

        head_script = WATCH + ";\n" + head_script
    return SiteServer(folder, head_script=head_script)
