app_qtest(Shared/MonospacedTextTests)
app_qtest(Shared/DataTextTests)
