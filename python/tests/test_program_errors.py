# SPDX-License-Identifier: Apache-2.0
# A program this package cannot use is a clear exception that says why, with the program's own
# reason line, never a bare traceback from the JSON parser.

import json

import pytest

from ravik_display import (Display, InvalidOutput, ProgramNotFound, ProgramTimeout,
                           ProgramTooOld, RavikDisplayError)


def test_a_missing_program_says_how_to_name_one(tmp_path, monkeypatch):
    monkeypatch.delenv("RAVIK_DISPLAY_PROGRAM", raising=False)
    monkeypatch.setenv("PATH", str(tmp_path))
    with pytest.raises(ProgramNotFound, match=r"not installed.*program=PATH"):
        Display(device="sim")
    with pytest.raises(ProgramNotFound, match=r"cannot run .*/nowhere/ravik-display"):
        Display(device="sim", program=tmp_path / "nowhere" / "ravik-display").snapshot()


@pytest.mark.parametrize("body, error, message", [
    # An older ravik-display: --json or the command is unknown to it, a usage error.
    ("echo \"ravik-display: unknown option '--json'\" >&2; exit 64", ProgramTooOld,
     r"does not know 'snapshot --json' \(it says: ravik-display: unknown option '--json'\)"),
    # Something that prints text where the JSON belongs.
    ("echo 'the pictures are equal'; exit 0", InvalidOutput,
     r"printed no JSON result \(exit status 0, .*'the pictures are equal'"),
    # JSON cut short, e.g. a program killed while it wrote.
    ("printf '{\"command\": \"snapshot\", \"sta'; echo 'Error 2!' >&2; exit 2", InvalidOutput,
     r"printed no JSON result \(exit status 2, .*\): Error 2!"),
    ("echo '[1, 2]'", InvalidOutput, r"not one object"),
    ("exit 1", InvalidOutput, r"printed no JSON result \(exit status 1"),
])
def test_output_that_is_not_a_result_is_named(fake_program, body, error, message):
    with pytest.raises(error, match=message) as raised:
        Display(device="sim", program=fake_program(body)).snapshot()
    assert isinstance(raised.value, RavikDisplayError)
    # No JSONDecodeError chained behind it.
    error = raised.value
    assert error.__cause__ is None and (error.__context__ is None or error.__suppress_context__)


def test_a_program_that_hangs_is_stopped_with_its_last_line(fake_program, tmp_path):
    started = tmp_path / "started"
    # SIGTERM ends the program as it ends ravik-display: the link closed, exit 143.
    hanging = fake_program(
        f"trap 'echo stopped >&2; exit 143' TERM\necho 'InitConnect: ...' >&2\n"
        f"touch {started}\nwhile :; do sleep 1; done")
    display = Display(device="sim", program=hanging, timeout=1)
    with pytest.raises(ProgramTimeout, match=r"did not finish within 1 s and was stopped; "
                       r"it last said: stopped") as raised:
        display.snapshot()
    assert isinstance(raised.value, TimeoutError)
    assert raised.value.status == 143 and started.exists()


def test_the_arguments_reach_the_program(fake_program, tmp_path):
    seen = tmp_path / "arguments"
    answer = json.dumps({"command": "snapshot", "status": 0, "result": "ok"})
    recorder = fake_program(f"printf '%s\\n' \"$@\" > {seen}\necho '{answer}'")
    display = Display(device="rfc2217://[::1]:7000", program=recorder, workdir=tmp_path)
    display.snapshot(tmp_path / "shot.png", retries=2, format="png")
    assert seen.read_text().splitlines() == [
        "snapshot", "--device", "rfc2217://[::1]:7000", "--retries", "2", "--format", "png",
        str(tmp_path / "shot.png"), "--json"]
    display.logo(tmp_path / "logo.png", fit=True, dry_run=tmp_path / "frame.bmp")
    assert seen.read_text().splitlines() == [
        "logo", "--fit", "--dry-run", str(tmp_path / "frame.bmp"), str(tmp_path / "logo.png"),
        "--json"]
