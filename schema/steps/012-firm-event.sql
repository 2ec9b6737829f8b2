/* The event "firm": posted when a firm, its decisions, its account, its people or its
   inspections change, so that open registers read that firm again. Which firms changed the
   client reads from CHANGE_LOG (the rows after the last it has seen). */

set term ^;

create trigger FIRM_EVENT for FIRM active after insert or update or delete position 90
as
begin
    post_event 'firm';
end^

create trigger P_I_FIRM_EVENT for P_I active after insert or update or delete position 90
as
begin
    post_event 'firm';
end^

create trigger PAY_FIRM_EVENT for PAY active after insert or update or delete position 90
as
begin
    post_event 'firm';
end^

create trigger PERSON_FIRM_EVENT for PERSON active after insert or update or delete position 90
as
begin
    post_event 'firm';
end^

create trigger FIRMCHECK_FIRM_EVENT for FIRMCHECK active after insert or update or delete
position 90
as
begin
    post_event 'firm';
end^

set term ;^
