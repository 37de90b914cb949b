/* Resource ids of grinlet.exe. */
#ifndef GRINLET_RESOURCE_H
#define GRINLET_RESOURCE_H

/* The program icon: first icon group, so the shell and the caption pick it up. */
#define IDI_GRINLET     1
/* The picture behind the hidden imgIcon control, which becomes the tray icon. */
#define IDI_TRAY        2

#define IDR_MANIFEST    1

#endif
