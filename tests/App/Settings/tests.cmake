app_qtest(Settings/SettingsWindowTests)
app_qtest(Settings/SettingsEndToEndTests)
app_qtest(Settings/ControlWheelTests)
app_qtest(Settings/PaletteSwitchTests)
# The X primary selection needs a window system: this one runs under Xvfb with openbox.
app_qtest(Settings/PathSelectionTests sh ${PROJECT_SOURCE_DIR}/tests/VarnelUpdates/run-under-openbox.sh)
set_tests_properties(PathSelectionTests PROPERTIES SKIP_RETURN_CODE 77)
