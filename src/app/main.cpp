// turnshard: placeholder entry point until the window arrives.
int main() { return 0; }
