// Stands in for the game's sources until the first game subsystem exists.
