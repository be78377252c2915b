# SPDX-License-Identifier: Apache-2.0
# The labgrid driver under labgrid's own pytest plugin, with environment files for a local port
# (the emulator's pseudo-terminal) and a network port (ser2net in front of it): the driver from
# the target, and the ravik_display fixture taking the target's driver.

import pytest

from conftest import boot_frame

ENVIRONMENT = """
imports:
  - ravik_display.labgrid_driver
targets:
  main:
    resources:
{resource}
    drivers:
      RavikDisplayDriver:
        program: {program}
"""

TESTS = """
import pytest
from ravik_display import ScreenMismatch

def test_through_the_driver(target):
    display = target.get_driver("RavikDisplayDriver")
    assert display.expect({boot!r}).ok
    with pytest.raises(ScreenMismatch):
        display.expect({other!r})

def test_through_the_fixture(ravik_display):
    assert ravik_display.device == {device!r}
    ravik_display.expect({other!r})
"""


@pytest.fixture(params=["local", "network"])
def port(request, emulator):
    if request.param == "local":
        return f"      RawSerialPort:\n        port: {emulator.device}", emulator.device
    server = request.getfixturevalue("ser2net")
    return (f"      NetworkSerialPort:\n        host: 127.0.0.1\n        port: {server.port}",
            server.url)


def test_an_environment_file_gives_the_driver_and_the_fixture(plugin_run, pytester, program,
                                                              port, tmp_path):
    resource, device = port
    environment = tmp_path / "environment.yaml"
    environment.write_text(ENVIRONMENT.format(resource=resource, program=program))
    boot = boot_frame().write_png(tmp_path / "boot.png")
    other = boot_frame().fill(0, 0, 4, 4, (0, 31, 0)).write_png(tmp_path / "other.png")
    pytester.makepyfile(TESTS.format(boot=str(boot), other=str(other), device=device))
    junit = tmp_path / "report.xml"
    outcome = plugin_run(f"--lg-env={environment}", f"--junitxml={junit}")
    # The second test fails on purpose, with its pictures attached as for any other display.
    outcome.assert_outcomes(passed=1, failed=1)
    assert str(other) in junit.read_text()
