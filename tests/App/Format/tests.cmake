app_qtest(Format/FormatTests)
