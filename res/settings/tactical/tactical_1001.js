{
  "sample": true,
  "tacticalId": 1001,
  "resId": 1001,
  "exp": [10, 0, 100],
  "propertyBase": 0.03,
  "propertyRise": 0.005,
  "property_cf": [3, 2],
  "property_mf": [5, 4],
  "property_df": [1]
}
