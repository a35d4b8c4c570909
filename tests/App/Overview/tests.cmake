app_qtest(Overview/OverviewViewTests)
