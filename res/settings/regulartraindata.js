[
 {
  "RoleCoordX": 470,
  "RoleCoordY": 460,
  "BallCoordX": 500,
  "BallCoordY": 450,
  "offset": 426,
  "gravity": 500,
  "ballSpeed": -350,
  "synCoef": 1.2,
  "perfectDis": 10,
  "touchDis": 40,
  "failDis": -30
 }
]
