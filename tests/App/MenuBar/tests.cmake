app_qtest(MenuBar/MenuBarEntriesTests)
app_qtest(MenuBar/MenuBarExtraTests)
