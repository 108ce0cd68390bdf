// The program's entry. The run itself is wired up in the console and flow
// subsystems.
int main() { return 0; }
