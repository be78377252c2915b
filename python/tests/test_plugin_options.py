# SPDX-License-Identifier: Apache-2.0
# The pytest plugin when no display is named: the tests that need one skip with a message saying
# how to name it, or fail with --ravik-required; tests that do not need one are left alone.

TESTS = """
def test_on_the_display(ravik_display):
    ravik_display.snapshot()

def test_without_the_display():
    pass
"""


def test_without_a_device_the_display_tests_skip_and_say_how_to_set_one(plugin_run, pytester):
    pytester.makepyfile(TESTS)
    outcome = plugin_run("-rs")
    outcome.assert_outcomes(passed=1, skipped=1)
    outcome.stdout.fnmatch_lines(["*no Ravik display for this test: give --ravik-device DEV or "
                                  "set RAVIK_DEVICE*"])


def test_ravik_required_fails_them_instead(plugin_run, pytester):
    pytester.makepyfile(TESTS)
    outcome = plugin_run("--ravik-required")
    outcome.assert_outcomes(passed=1, errors=1)
    outcome.stdout.fnmatch_lines(["*no Ravik display for this test*(--ravik-required)*"])


def test_the_options_are_in_the_help(plugin_run):
    outcome = plugin_run("--help")
    outcome.stdout.fnmatch_lines(["Ravik display screen assertions:", "*--ravik-device=DEV*", "*--ravik-update*",
                                  "*--ravik-required*"])
