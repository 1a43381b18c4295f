{
  "sample": true,
  "tacticalId": 1004,
  "resId": 1004,
  "exp": [14, 10, 80],
  "propertyBase": 0.025,
  "propertyRise": 0.006,
  "property_cf": [2, 3],
  "property_mf": [2],
  "property_df": [8]
}
