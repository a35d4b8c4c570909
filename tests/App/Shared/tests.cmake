app_qtest(Shared/MonospacedTextTests)
