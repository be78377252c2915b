# SPDX-License-Identifier: Apache-2.0
# The pytest plugin on a real display (the emulator): a passing and a failing assertion, the
# failed test's pictures in the terminal report and in JUnit XML, and --ravik-update.

from pathlib import Path

from conftest import boot_frame, junit_attachments

TESTS = """
from pathlib import Path

REFERENCES = Path({references!r})

def test_boot_screen(ravik_display):
    ravik_display.expect(REFERENCES / "boot.png")

def test_menu_screen(ravik_display):
    ravik_display.expect(REFERENCES / "menu.png")
"""


def write_references(folder):
    folder.mkdir()
    boot_frame().write_png(folder / "boot.png")
    boot_frame().fill(300, 200, 8, 8, (0, 31, 0)).write_png(folder / "menu.png")
    return folder


def test_the_failed_test_has_its_pictures_in_the_report_and_junit(plugin_run, pytester,
                                                                   emulator, tmp_path):
    references = write_references(tmp_path / "refs")
    pytester.makepyfile(TESTS.format(references=str(references)))
    junit = tmp_path / "report.xml"
    outcome = plugin_run(f"--junitxml={junit}", environment={"RAVIK_DEVICE": emulator.device})
    outcome.assert_outcomes(passed=1, failed=1)
    outcome.stdout.fnmatch_lines(["*ravik-display pictures*", "actual: *", "*reference: *menu.png",
                                  "difference: *"])
    attached = junit_attachments(junit)
    assert str(references / "menu.png") in attached
    assert len(attached) == 3 and all(Path(path).is_file() for path in attached)
    assert str(references / "boot.png") not in attached


def test_attachments_join_the_captured_output_when_junit_logs_it(plugin_run, pytester, emulator,
                                                                 tmp_path):
    references = write_references(tmp_path / "refs")
    pytester.makepyfile(TESTS.format(references=str(references)))
    junit = tmp_path / "report.xml"
    outcome = plugin_run(f"--junitxml={junit}", "-o", "junit_logging=system-out",
                         f"--ravik-device={emulator.device}")
    outcome.assert_outcomes(passed=1, failed=1)
    # Once, inside pytest's own captured output.
    text = junit.read_text()
    line = f"[[ATTACHMENT|{references / 'menu.png'}]]"
    assert text.count(line) == 1
    assert text.index("Captured Out") < text.index(line)


def test_update_accepts_the_actual_pictures(plugin_run, pytester, emulator, tmp_path):
    references = write_references(tmp_path / "refs")
    (references / "menu.png").unlink()
    pytester.makepyfile(TESTS.format(references=str(references)))
    outcome = plugin_run("--ravik-update", f"--ravik-device={emulator.device}")
    outcome.assert_outcomes(passed=2)
    outcome.stdout.fnmatch_lines([f"reference accepted: {references / 'menu.png'}"])
    # The accepted reference is the screen: a run without --ravik-update now passes.
    plugin_run(f"--ravik-device={emulator.device}").assert_outcomes(passed=2)
