/* Findings (CHECKNP) stay with their act when inspections are deleted or renumbered. */

create exception E_ACT_FINDINGS 'У акта уже есть другие результаты по тому же направлению';

set term ^ ;

/* Findings (CHECKNP) belong to an act: its order and its number. Several inspections of one
   order may share an act, and with it the findings. The findings go with the last inspection
   of their act, and follow the act when it is renumbered or its order is (the order's key
   reaches the inspections by cascade). Where the new act has other findings on the same
   direction the change is refused rather than one of them lost; an act with findings keeps
   a number. */
create trigger FIRMCHECK_AD for FIRMCHECK
active after delete position 0
as
begin
    if (old.N is not null and not exists(select 1 from FIRMCHECK
            where ORD_ID = old.ORD_ID and ORD_Y = old.ORD_Y and N = old.N)) then
        delete from CHECKNP where ORD_ID = old.ORD_ID and ORD_Y = old.ORD_Y and N = old.N;
end^

create trigger FIRMCHECK_AU for FIRMCHECK
active after update position 0
as
begin
    if (old.N is null or (new.ORD_ID = old.ORD_ID and new.ORD_Y = old.ORD_Y
            and new.N is not distinct from old.N)) then
        exit;
    if (not exists(select 1 from CHECKNP
            where ORD_ID = old.ORD_ID and ORD_Y = old.ORD_Y and N = old.N)) then
        exit;
    if (new.N is null) then
        exception E_ACT_FINDINGS 'У акта ' || old.N || ' есть результаты проверки: номер акта нельзя стереть';
    if (exists(select 1 from CHECKNP f join CHECKNP t on t.ORD_ID = new.ORD_ID
            and t.ORD_Y = new.ORD_Y and t.N = new.N and t.NP_ID = f.NP_ID
            where f.ORD_ID = old.ORD_ID and f.ORD_Y = old.ORD_Y and f.N = old.N
            and (t.RESULT is distinct from f.RESULT or t.NOTICE is distinct from f.NOTICE))) then
        exception E_ACT_FINDINGS 'У акта ' || new.N || ' уже есть другие результаты по тем же направлениям, что у акта ' || old.N;
    insert into CHECKNP (ORD_ID, ORD_Y, N, NP_ID, RESULT, NOTICE)
        select new.ORD_ID, new.ORD_Y, new.N, f.NP_ID, f.RESULT, f.NOTICE from CHECKNP f
        where f.ORD_ID = old.ORD_ID and f.ORD_Y = old.ORD_Y and f.N = old.N
            and not exists(select 1 from CHECKNP t where t.ORD_ID = new.ORD_ID
                and t.ORD_Y = new.ORD_Y and t.N = new.N and t.NP_ID = f.NP_ID);
    /* another inspection still holding the old act keeps its findings */
    if (not exists(select 1 from FIRMCHECK
            where ORD_ID = old.ORD_ID and ORD_Y = old.ORD_Y and N = old.N)) then
        delete from CHECKNP where ORD_ID = old.ORD_ID and ORD_Y = old.ORD_Y and N = old.N;
end^

set term ; ^
