app_qtest(Theme/ThemeColorsTest)
app_qtest(Theme/ThemeArtworkTest)
app_qtest(Theme/ThemeBackdropTest)
app_qtest(Theme/ThemeScopeTest)
