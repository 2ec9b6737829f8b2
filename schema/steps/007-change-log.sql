/* The change log: who changed what in the registers, written by the server itself.

   Triggers on the register tables write one row for every added or deleted record (the
   record's values in NEW_VALUE or OLD_VALUE as "COLUMN=value; ...") and one row for every
   column an update changes. The triggers are generated from the tables' columns below, so a
   step that adds a column to a logged table repeats the block (it creates or alters the
   triggers) and the column is logged. Only the triggers may add rows; nobody is granted to
   change or delete them (the database owner can). */

create generator GEN_CHANGE_LOG_ID;

create table CHANGE_LOG (
    ID bigint not null,
    CHANGED_AT timestamp default current_timestamp not null,
    USER_NAME varchar(63) not null,
    ROLE_NAME varchar(63),
    TABLE_NAME varchar(31) not null collate UTF8,
    /* I added, U changed, D deleted */
    OPERATION char(1) not null collate UTF8,
    ROW_KEY varchar(250),
    FIRM_ID integer,
    COLUMN_NAME varchar(31) collate UTF8,
    OLD_VALUE blob sub_type text,
    NEW_VALUE blob sub_type text,
    constraint PK_CHANGE_LOG primary key (ID),
    constraint CK_CHANGE_LOG_OPERATION check (OPERATION in ('I', 'U', 'D'))
);

create descending index IX_CHANGE_LOG_AT on CHANGE_LOG (CHANGED_AT);
create index IX_CHANGE_LOG_FIRM on CHANGE_LOG (FIRM_ID);
create index IX_CHANGE_LOG_USER on CHANGE_LOG (USER_NAME);


set term ^;

/* One trigger <TABLE>_LOG per logged table. A column's value becomes text as the server casts
   it; a document (a binary blob) is logged by its size only. */
execute block
as
declare variable tab varchar(31) character set none;
declare variable firm_column varchar(31) character set none;
declare variable col varchar(31) character set none;
declare variable field_type smallint;
declare variable sub_type smallint;
declare variable new_key varchar(2000) character set none;
declare variable old_key varchar(2000) character set none;
declare variable new_text varchar(400) character set none;
declare variable old_text varchar(400) character set none;
declare variable inserted varchar(16000) character set none;
declare variable deleted varchar(16000) character set none;
declare variable updated varchar(32000) character set none;
declare variable head varchar(500) character set none;
begin
    for select trim(r.RDB$RELATION_NAME) from RDB$RELATIONS r
        where r.RDB$RELATION_NAME in ('FIRM', 'P_I', 'PAY', 'PERSON', 'FIRMCHECK', 'ORD')
        into :tab
    do begin
        firm_column = case tab when 'FIRM' then 'ID' when 'ORD' then null else 'FIRM_ID' end;

        new_key = '';
        old_key = '';
        for select trim(s.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS c
            join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME
            where c.RDB$RELATION_NAME = :tab and c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'
            order by s.RDB$FIELD_POSITION
            into :col
        do begin
            if (new_key <> '') then
            begin
                new_key = new_key || ' || ''; '' || ';
                old_key = old_key || ' || ''; '' || ';
            end
            new_key = new_key || '''' || col || '='' || coalesce(cast(new.' || col || ' as varchar(40)), '''')';
            old_key = old_key || '''' || col || '='' || coalesce(cast(old.' || col || ' as varchar(40)), '''')';
        end

        inserted = '''''';
        deleted = '''''';
        updated = '';
        for select trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE
            from RDB$RELATION_FIELDS rf
            join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE
            where rf.RDB$RELATION_NAME = :tab and f.RDB$COMPUTED_BLR is null
                and rf.RDB$FIELD_NAME <> 'MODIFIED'
            order by rf.RDB$FIELD_POSITION
            into :col, :field_type, :sub_type
        do begin
            if (field_type = 261 and sub_type = 1) then
            begin
                new_text = 'new.' || col;
                old_text = 'old.' || col;
            end
            else if (field_type = 261) then
            begin
                new_text = 'iif(new.' || col || ' is null, null, ''документ, '' || octet_length(new.' || col || ') || '' байт'')';
                old_text = 'iif(old.' || col || ' is null, null, ''документ, '' || octet_length(old.' || col || ') || '' байт'')';
            end
            else
            begin
                new_text = 'cast(new.' || col || ' as varchar(400))';
                old_text = 'cast(old.' || col || ' as varchar(400))';
            end
            inserted = inserted || ' || iif(new.' || col || ' is null, '''', ''; ' || col || '='' || ' || new_text || ')';
            deleted = deleted || ' || iif(old.' || col || ' is null, '''', ''; ' || col || '='' || ' || old_text || ')';
            updated = updated || '
        if (new.' || col || ' is distinct from old.' || col || ') then
            insert into CHANGE_LOG (ID, USER_NAME, ROLE_NAME, TABLE_NAME, OPERATION, ROW_KEY, FIRM_ID, COLUMN_NAME, OLD_VALUE, NEW_VALUE)
            values (gen_id(GEN_CHANGE_LOG_ID, 1), current_user, current_role, ''' || tab || ''', ''U'', :row_key, :firm_id, ''' || col || ''', ' || old_text || ', ' || new_text || ');';
        end

        head = 'insert into CHANGE_LOG (ID, USER_NAME, ROLE_NAME, TABLE_NAME, OPERATION, ROW_KEY, FIRM_ID, OLD_VALUE, NEW_VALUE) values (gen_id(GEN_CHANGE_LOG_ID, 1), current_user, current_role, ''' || tab || ''', ';
        execute statement
            'create or alter trigger ' || tab || '_LOG for ' || tab || ' active after insert or update or delete position 100
as
declare variable row_key varchar(250);
declare variable firm_id integer;
begin
    if (deleting) then
    begin
        row_key = left(' || old_key || ', 250);
        ' || head || '''D'', :row_key, ' || coalesce('old.' || firm_column, 'null') || ', substring(' || deleted || ' from 3), null);
    end
    else
    begin
        row_key = left(' || new_key || ', 250);
        firm_id = ' || coalesce('new.' || firm_column, 'null') || ';
        if (inserting) then
            ' || head || '''I'', :row_key, :firm_id, null, substring(' || inserted || ' from 3));
        else
        begin' || updated || '
        end
    end
end';
        execute statement 'grant insert on CHANGE_LOG to trigger ' || tab || '_LOG';
        execute statement 'grant usage on generator GEN_CHANGE_LOG_ID to trigger ' || tab || '_LOG';
    end
end^

set term ;^

