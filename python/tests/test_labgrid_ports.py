# SPDX-License-Identifier: Apache-2.0
# The labgrid driver's device string for each serial port resource it binds to, made by
# labgrid's own target factory from an environment file.

import pytest
from labgrid import Environment

from ravik_display import DeviceError
from ravik_display.labgrid_driver import device_of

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


def make_target(tmp_path, resource, program="/bin/true"):
    config = tmp_path / "environment.yaml"
    config.write_text(ENVIRONMENT.format(resource=resource, program=program))
    return Environment(str(config)).get_target("main")


@pytest.mark.parametrize("resource, device", [
    ("      RawSerialPort:\n        port: /dev/ttyUSB3", "/dev/ttyUSB3"),
    ("      NetworkSerialPort:\n        host: 127.0.0.1\n        port: 7000",
     "rfc2217://127.0.0.1:7000"),
    ("      NetworkSerialPort:\n        host: '[::1]'\n        port: 7001\n"
     "        protocol: rfc2217", "rfc2217://[::1]:7001"),
])
def test_the_device_is_made_from_the_bound_port(tmp_path, resource, device):
    target = make_target(tmp_path, resource)
    driver = target.get_driver("RavikDisplayDriver", activate=False)
    assert device_of(driver.port) == device
    target.activate(driver)
    assert driver.display.device == device and driver.display.program == "/bin/true"


def test_a_raw_network_port_is_refused_with_what_to_change(tmp_path):
    target = make_target(tmp_path,
                         "      NetworkSerialPort:\n        host: rack-pc\n        port: 7000\n"
                         "        protocol: raw")
    driver = target.get_driver("RavikDisplayDriver", activate=False)
    with pytest.raises(DeviceError, match=r"rack-pc:7000 speaks 'raw'.*protocol: rfc2217"):
        target.activate(driver)

