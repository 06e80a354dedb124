extern far cdata gsearch_comm_lights;
extern far cdata nn_comm_lights;
#define G_comm_lights_ON (1)
#define G_comm_lights_off (2)
#define G_comm_lights_nota (0)
extern far cdata gsearch_trig_hey;
extern far cdata nn_trig_hey;
#define G_trig_hey_HEY_ORVANI (1)
