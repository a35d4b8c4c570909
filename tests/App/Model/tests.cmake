app_qtest(Model/AppModelSettingsTests)
app_qtest(Model/AppModelCyclesTests)
add_dependencies(AppModelCyclesTests hoardwell-cli)
