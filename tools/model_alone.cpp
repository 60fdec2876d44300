// A program of game_model alone, every file of it linked in: it links only
// while no file of the model calls into the screens.
int main() { return 0; }
