app_qtest(Demo/DemoAccountTests)
