app_qtest(Items/ItemsViewTest)
app_qtest(Items/NameOrderTest)
