// Linked with the whole of one folder's library and only what that folder stands on: building it
// is the check that the folder calls nothing above it.
int main() { return 0; }
