/* Code, read-only data and globals of both kinds, for the layout test. */
int counter = 1;
int zeroed;
const int table[4] = {1, 2, 3, 4};

int part_entry(void) {
    counter += table[zeroed & 3];
    zeroed++;
    return counter;
}
