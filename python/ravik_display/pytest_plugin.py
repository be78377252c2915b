# SPDX-License-Identifier: Apache-2.0
"""pytest plugin: the fixture ``ravik_display``, the failed test's pictures in its report and in
JUnit XML (``[[ATTACHMENT|path]]`` lines, as GitLab and Jenkins read them), and
``--ravik-update`` to accept the actual pictures as new references."""

import os
import xml.etree.ElementTree as ElementTree

import pytest

from .display import Display

DEVICE_ENVIRONMENT = "RAVIK_DEVICE"
DRIVER_NAME = "RavikDisplayDriver"

NO_DEVICE = (
    "no Ravik display for this test: give --ravik-device DEV or set RAVIK_DEVICE (usb, "
    "usb:SERIAL, /dev/ttyUSB0, rfc2217://HOST:PORT), or a labgrid environment (--lg-env) "
    "whose target has a RavikDisplayDriver")

_display_key = pytest.StashKey()
_updated_key = pytest.StashKey()


def pytest_addoption(parser):
    group = parser.getgroup("ravik-display", "Ravik display screen assertions")
    group.addoption("--ravik-device", metavar="DEV", default=None,
                    help="the display the ravik_display fixture uses, as ravik-display's "
                    "--device takes it (default: $RAVIK_DEVICE)")
    group.addoption("--ravik-program", metavar="PATH", default=None,
                    help="the ravik-display program to run (default: $RAVIK_DISPLAY_PROGRAM, "
                    "else ravik-display on PATH)")
    group.addoption("--ravik-update", action="store_true", default=False,
                    help="accept the actual pictures as the new references instead of failing")
    group.addoption("--ravik-required", action="store_true", default=False,
                    help="fail, rather than skip, the tests that need a display when none is "
                    "given")


@pytest.hookimpl(tryfirst=True)
def pytest_configure(config):
    config.stash[_updated_key] = []
    # labgrid builds its environment in its own pytest_configure: the driver must be registered
    # with its target factory before that, whether or not the environment file imports it.
    if _labgrid_environment(config):
        try:
            from . import labgrid_driver  # noqa: F401  (registers the driver)
        except ImportError:
            pass


def _labgrid_environment(config):
    return getattr(config.option, "lg_env", None) or os.environ.get("LG_ENV")


def _labgrid_display(request):
    if not _labgrid_environment(request.config):
        return None
    try:
        target = request.getfixturevalue("target")
    except pytest.FixtureLookupError:
        return None
    try:
        driver = target.get_driver(DRIVER_NAME)
    except Exception:  # labgrid's NoDriverFoundError: the target has none
        return None
    return driver.display


@pytest.fixture
def ravik_display(request, tmp_path):
    """A :class:`ravik_display.Display` on the device of --ravik-device, $RAVIK_DEVICE or the
    labgrid target's RavikDisplayDriver; its pictures go to the test's tmp_path."""
    config = request.config
    device = config.getoption("ravik_device") or os.environ.get(DEVICE_ENVIRONMENT)
    update = config.getoption("ravik_update")
    if device:
        display = Display(device=device, program=config.getoption("ravik_program"),
                          workdir=tmp_path, update=update)
    else:
        display = _labgrid_display(request)
        if display is None:
            if config.getoption("ravik_required"):
                pytest.fail(NO_DEVICE + " (--ravik-required)", pytrace=False)
            pytest.skip(NO_DEVICE)
        display.update = update
        display.pictures = []
    request.node.stash[_display_key] = display
    yield display
    config.stash[_updated_key].extend(display.updated)
    display.updated = []


def _attachments(item, call):
    pictures = []
    display = item.stash.get(_display_key, None)
    if display is not None:
        pictures += display.pictures
    mismatch = getattr(call.excinfo, "value", None) if call.excinfo else None
    for label, path in getattr(mismatch, "pictures", []):
        if os.path.isfile(path):
            pictures.append((label, path))
    rank = {"actual": 0, "reference": 1, "difference": 2}
    pictures.sort(key=lambda picture: rank.get(picture[0], len(rank)))
    seen, unique = set(), []
    for label, path in pictures:
        path = os.path.abspath(path)
        if path not in seen:
            seen.add(path)
            unique.append((label, path))
    return unique


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    if report.when != "call" or not report.failed:
        return
    pictures = _attachments(item, call)
    if not pictures:
        return
    report.sections.append(
        ("ravik-display pictures", "\n".join(f"{label}: {path}" for label, path in pictures)))
    _attach_to_junit(item, report, [path for _, path in pictures])


def _attach_to_junit(item, report, paths):
    try:
        from _pytest.junitxml import xml_key
    except ImportError:
        return
    junit = item.config.stash.get(xml_key, None)
    if junit is None:
        return
    lines = "".join(f"[[ATTACHMENT|{path}]]\n" for path in paths)
    if junit.logging in ("system-out", "out-err", "all"):
        # pytest writes the test's captured output as its system-out, from the last report it
        # gets (teardown's): join the output there.
        item.add_report_section("call", "stdout", lines)
    else:
        node = ElementTree.Element("system-out")
        node.text = lines
        junit.node_reporter(report).append(node)


def pytest_terminal_summary(terminalreporter, config):
    updated = config.stash.get(_updated_key, [])
    if updated:
        terminalreporter.section("ravik-display")
        for reference in updated:
            terminalreporter.write_line(f"reference accepted: {reference}")
