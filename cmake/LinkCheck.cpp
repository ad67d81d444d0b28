// Linked with one library of src/ taken whole and only the libraries it stands on: the program links
// when every call the library makes goes down, never up (see Layers.cmake). It is never run.
int main() {
    return 0;
}
