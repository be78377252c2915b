# SPDX-License-Identifier: Apache-2.0
"""labgrid driver for the Ravik display: still, pixel-exact snapshots and screen assertions over
the serial port a target already has. Importing this module registers ``RavikDisplayDriver``
with labgrid's target factory (an environment file does it with
``imports: [ravik_display.labgrid_driver]``; the pytest plugin does it too)::

    targets:
      main:
        resources:
          RawSerialPort:
            port: /dev/ttyUSB0
        drivers:
          RavikDisplayDriver: {}

A ``NetworkSerialPort`` (ser2net on the exporter, protocol rfc2217) becomes
``rfc2217://HOST:PORT``; an ``USBSerialPort`` its /dev/ttyUSB* node."""

import attr
from labgrid.driver.common import Driver
from labgrid.factory import target_factory
from labgrid.resource import NetworkSerialPort
from labgrid.util.proxy import proxymanager

from .display import DEFAULT_COMMAND_TIMEOUT, Display
from .errors import DeviceError


def device_of(port):
    """The --device string for a labgrid serial port resource."""
    if isinstance(port, NetworkSerialPort):
        if port.protocol != "rfc2217":
            raise DeviceError(
                f"NetworkSerialPort {port.host}:{port.port} speaks {port.protocol!r}; the Ravik "
                "display needs rfc2217 (it sets 8,000,000 and 2,400 baud on the far port): set "
                "protocol: rfc2217 and serve the port with telnet(rfc2217) in ser2net")
        host, tcp_port = proxymanager.get_host_and_port(port)
        if ":" in host:
            host = f"[{host}]"
        return f"rfc2217://{host}:{tcp_port}"
    if not port.port:
        raise DeviceError(f"{type(port).__name__} has no device node (is it plugged in?)")
    return str(port.port)


@target_factory.reg_driver
@attr.s(eq=False)
class RavikDisplayDriver(Driver):
    """Snapshots, screen assertions and start-up pictures of the Ravik display behind the bound
    serial port, through the ravik-display program (``program``: its path; default
    ``$RAVIK_DISPLAY_PROGRAM`` or ``ravik-display`` on PATH). Pictures it names itself go to
    ``workdir`` (default a new temporary folder)."""

    bindings = {"port": {"RawSerialPort", "USBSerialPort", "NetworkSerialPort"}}

    program = attr.ib(default=None,
                      validator=attr.validators.optional(attr.validators.instance_of(str)))
    workdir = attr.ib(default=None,
                      validator=attr.validators.optional(attr.validators.instance_of(str)))
    timeout = attr.ib(default=DEFAULT_COMMAND_TIMEOUT, converter=float)

    def __attrs_post_init__(self):
        super().__attrs_post_init__()
        self._display = None

    def on_activate(self):
        self._display = Display(device=device_of(self.port), program=self.program,
                                workdir=self.workdir, timeout=self.timeout)

    def on_deactivate(self):
        self._display = None

    @property
    def display(self):
        """The :class:`ravik_display.Display` of the active driver."""
        if self._display is None:
            self.target.activate(self)
        return self._display

    @Driver.check_active
    def snapshot(self, path=None, **options):
        return self._display.snapshot(path, **options)

    @Driver.check_active
    def expect(self, reference, **options):
        return self._display.expect(reference, **options)

    @Driver.check_active
    def compare(self, reference, actual, **options):
        return self._display.compare(reference, actual, **options)

    @Driver.check_active
    def wait(self, references, **options):
        return self._display.wait(references, **options)

    @Driver.check_active
    def find(self, template, screen=None, **options):
        return self._display.find(template, screen, **options)

    @Driver.check_active
    def logo(self, path, **options):
        return self._display.logo(path, **options)

    @Driver.check_active
    def devices(self):
        return self._display.devices()
