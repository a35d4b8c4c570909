app_qtest(Shell/WidgetShellTests)
