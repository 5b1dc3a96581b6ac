// Serial port driver: receive interrupt and ring, flow control, send operations, line reader.
#include "serial/serial.h"

unsigned COM = 0x2F8;
unsigned char com_set[6] = {0x0B, 0xF7, 48, 0x00, 0x00, 0x03};
const char nl[] = "\n";
const char cr[] = "\r";
const char cr_nl[] = "\r\n";
const char *line_end = nl;

void sendchar(char) {}                      // UNBUILT
void sendstr(const char *) {}               // UNBUILT
int pollserver(char *, int) { return 0; }   // UNBUILT
int handlechar(char *, char) { return 0; }  // UNBUILT
void init_com(void) {}                      // UNBUILT
void close_com(int) {}                      // UNBUILT
void init_buf(void) {}                      // UNBUILT
void serial_interrupt(void) {}              // UNBUILT
