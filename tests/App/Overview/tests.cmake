app_qtest(Overview/OverviewViewTests)
app_qtest(Overview/OverviewFitTests)
