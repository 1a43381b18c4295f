{
  "sample": true,
  "tacticalId": 1002,
  "resId": 1002,
  "exp": [12, 20, 100],
  "propertyBase": 0.03,
  "propertyRise": 0.005,
  "property_cf": [4],
  "property_mf": [5, 6],
  "property_df": [5]
}
