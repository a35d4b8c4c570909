app_qtest(Items/ItemsViewTest)
app_qtest(Items/NameOrderTest)
app_qtest(Items/ItemNamesTest)
