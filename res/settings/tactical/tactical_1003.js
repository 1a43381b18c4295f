{
  "sample": true,
  "tacticalId": 1003,
  "resId": 1003,
  "exp": [10, 30, 120],
  "propertyBase": 0.035,
  "propertyRise": 0.004,
  "property_cf": [1],
  "property_mf": [7, 8],
  "property_df": [7, 8]
}
