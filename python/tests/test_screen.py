# SPDX-License-Identifier: Apache-2.0
# Display against ravik-display-sim on a pseudo-terminal, and through ser2net: what each method
# returns when the screen is as expected, and what it raises when it is not or the link fails.

import hashlib

import pytest

from conftest import HEIGHT, WIDTH, Frame, boot_frame

from ravik_display import (Box, DeviceError, Display, NotFound, PictureFileError, Position,
                           ScreenMismatch, WaitTimeout)


@pytest.fixture
def display(program, emulator, tmp_path):
    return Display(device=emulator.device, program=program, workdir=tmp_path / "pictures")


def with_red_dot(frame, x, y):
    return frame.fill(x, y, 2, 3, (31, 0, 0))


def test_snapshot_gives_the_frame_and_its_checksum(display, screen, tmp_path):
    result = display.snapshot(tmp_path / "shot.png")
    assert result.ok and result.command == "snapshot" and result.status == 0
    assert result.frame_sha256 == hashlib.sha256(screen.read_bytes()).hexdigest()
    assert result["frameSha256"] == result.frame_sha256
    assert (tmp_path / "shot.png").read_bytes().startswith(b"\x89PNG")


@pytest.mark.parametrize("reference_kind", ["rgb555", "png"])
def test_expect_passes_on_the_screen_it_shows(display, tmp_path, reference_kind):
    frame = boot_frame()
    reference = (frame.write_rgb555(tmp_path / "boot.rgb555") if reference_kind == "rgb555"
                 else frame.write_png(tmp_path / "boot.png"))
    result = display.expect(reference)
    assert result.result == "equal" and result.differing_pixels in (None, 0)


def test_expect_fails_with_the_comparison_line_and_the_three_pictures(display, tmp_path):
    reference = with_red_dot(boot_frame(), 400, 300).write_png(tmp_path / "menu.png")
    with pytest.raises(ScreenMismatch) as raised:
        display.expect(reference)
    mismatch = raised.value
    assert mismatch.result.differing_pixels == 6
    assert mismatch.result.box == Box(400, 300, 2, 3)
    # The message is the program's own line, which names the count.
    assert "6" in str(mismatch)
    assert str(mismatch) in (mismatch.result.line, *mismatch.stderr.splitlines())
    assert mismatch.reference == reference
    for picture in (mismatch.actual, mismatch.difference):
        assert picture is not None and picture.read_bytes().startswith(b"\x89PNG")
    assert {label for label, _ in display.pictures} >= {"actual", "reference", "difference"}


def test_tolerance_and_pixel_allowance_reach_the_comparison(display, tmp_path):
    reference = with_red_dot(boot_frame(), 400, 300).write_png(tmp_path / "menu.png")
    assert display.expect(reference, max_diff_pixels=6).ok
    with pytest.raises(ScreenMismatch):
        display.expect(reference, max_diff_pixels=5)


def test_update_accepts_the_actual_picture_as_the_reference(display, tmp_path):
    reference = tmp_path / "new.png"
    display.update = True
    assert display.expect(reference).ok and reference.is_file()
    assert display.updated == [reference]
    display.update = False
    assert display.expect(reference).ok


def test_a_missing_reference_is_a_file_error_that_names_it(display, tmp_path):
    with pytest.raises(PictureFileError, match="missing.png"):
        display.expect(tmp_path / "missing.png")


def test_wait_says_which_reference_the_screen_matched(program, start_emulator, tmp_path):
    # A screen still changing: after each of its first three frames the emulator inverts the
    # next 64 x 64 square of the top row, so from the fourth frame on it shows `settled`.
    emulator = start_emulator("--screen", boot_frame().write_rgb555(tmp_path / "boot.rgb555"),
                              "--changing", 3)
    display = Display(device=emulator.device, program=program, workdir=tmp_path)
    settled = boot_frame().invert(0, 0, 192, 64).write_png(tmp_path / "settled.png")
    menu = with_red_dot(boot_frame(), 10, 10).write_png(tmp_path / "menu.png")
    result = display.wait([menu, settled], timeout=60, interval=0)
    assert result.result == "matched" and result.matched == str(settled)
    assert result.attempts >= 4


def test_wait_that_runs_out_raises_a_time_out_with_the_closest_comparison(display, tmp_path):
    menu = with_red_dot(boot_frame(), 10, 10).write_png(tmp_path / "menu.png")
    with pytest.raises(WaitTimeout) as raised:
        display.wait(menu, timeout=1)
    assert isinstance(raised.value, TimeoutError) and raised.value.result.result == "timeout"
    assert raised.value.reference == menu and raised.value.actual.is_file()
    assert str(raised.value)


def test_find_says_where_the_template_is(display, tmp_path):
    template = boot_frame().write_png(tmp_path / "square.png", box=(196, 116, 56, 56))
    result = display.find(template)
    assert result.result == "found" and result.position == Position(196, 116)
    screen = boot_frame().write_png(tmp_path / "screen.png")
    assert display.find(template, screen).position == Position(196, 116)


def test_find_of_what_is_not_there_raises_not_found(display, tmp_path):
    template = Frame((0, 31, 0)).write_png(tmp_path / "green.png", box=(0, 0, 16, 16))
    with pytest.raises(NotFound) as raised:
        display.find(template)
    assert raised.value.result.result == "not-found"


def test_logo_reaches_the_device(program, start_emulator, tmp_path):
    received = tmp_path / "received.bmp"
    emulator = start_emulator("--logo-out", received)
    display = Display(device=emulator.device, program=program, workdir=tmp_path)
    assert display.logo(boot_frame().write_png(tmp_path / "logo.png")).ok
    # The emulator stores what it received in its own time: stopped, it has stored all of it.
    emulator.stop()
    assert received.stat().st_size == 54 + WIDTH * HEIGHT * 3


def test_a_device_that_is_not_there_is_a_device_error_with_the_reason(program, tmp_path):
    display = Display(device=str(tmp_path / "ttyUSB9"), program=program, workdir=tmp_path)
    with pytest.raises(DeviceError) as raised:
        display.snapshot()
    assert raised.value.status == 1 and raised.value.result.result == "failed"
    assert str(raised.value) == raised.value.result.reason


def test_a_link_that_fails_mid_transfer_is_a_device_error(program, start_emulator, tmp_path):
    emulator = start_emulator("--fault", "stop-after=10")
    display = Display(device=emulator.device, program=program, workdir=tmp_path)
    with pytest.raises(DeviceError) as raised:
        display.snapshot()
    assert raised.value.status == 2 and str(raised.value)


def test_through_ser2net_both_ways(program, ser2net, tmp_path):
    display = Display(device=ser2net.url, program=program, workdir=tmp_path)
    assert display.expect(boot_frame().write_png(tmp_path / "boot.png")).device == ser2net.url
    with pytest.raises(ScreenMismatch):
        display.expect(with_red_dot(boot_frame(), 0, 0).write_png(tmp_path / "other.png"))
