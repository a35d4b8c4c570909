app_qtest(Items/ItemsViewTest)
